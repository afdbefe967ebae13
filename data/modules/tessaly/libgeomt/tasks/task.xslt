<?xml version="1.0" encoding="utf-8"?>
<!-- Saved graph and number-axis tasks of this library in the lesson constructor's chapter view
     (never given to pupils from here: the pupils' task list takes the task books' tasks). -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="../../../../kernel/data/common/graphtaskbase.xslt"/>
  <xsl:variable name="_teacher" select="false()"/>
</xsl:stylesheet>
