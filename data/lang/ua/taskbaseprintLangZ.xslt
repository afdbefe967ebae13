<?xml version="1.0" encoding="UTF-8"?>
<!-- The print version of an algebraic task: as every printed task. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="taskbaseprintLang.xslt"/>
</xsl:stylesheet>
