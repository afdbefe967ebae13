<?xml version="1.0" encoding="UTF-8"?>
<!--
  The condition of a task (TaskXml) on a page: its text with formulas and
  links into the formula store (mode "condition"), and a job's formula
  (mode "job"; the hidden formula and the answer of a begin dialog stay
  hidden).
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="TEXT" mode="condition">
    <xsl:apply-templates select="node()" mode="condition"/>
  </xsl:template>
  <xsl:template match="text()" mode="condition">
    <xsl:value-of select="."/>
  </xsl:template>
  <xsl:template match="FORMULA" mode="condition">
    <xsl:apply-templates select="*[local-name()='math']"/>
  </xsl:template>
  <!-- Links are followed from the text and the job only, so stored formulas
       cannot link round in a circle. -->
  <xsl:template match="FORMULALINK[not(ancestor::FSTORAGE)]" mode="condition">
    <xsl:variable name="id" select="@id"/>
    <xsl:apply-templates select="ancestor::CONDITION/FSTORAGE/FORMULA[@id=$id]/*[local-name()='math']"/>
  </xsl:template>
  <xsl:template match="*" mode="condition"/>

  <xsl:template match="JOB" mode="job">
    <xsl:apply-templates select="FORMULA | FORMULALINK | text()" mode="condition"/>
  </xsl:template>
</xsl:stylesheet>
